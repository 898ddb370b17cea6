// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "metafile/metafile.h"

namespace kelvane {

// The page file: a 32-bit little-endian page count, then every page's picture
// back to back, with no magic number, gap or trailer. A record is a complete
// enhanced metafile, or a placeable Windows metafile that runs to the end of
// the file. A reader stops after the counted records and ignores the rest.
//
// A record is taken as an EMF when more than 100 bytes remain, its first word
// is 1 and the word at its offset 40 is the " EMF" signature; its length is
// then the header's total-size field, refused before a byte is copied when it
// is below 100 or runs past the end. Anything else must be a placeable WMF.

// One page to write: its picture and the form its record takes.
struct PageToSave {
  const Metafile* picture = nullptr;
  bool placeable = false;  // written in the placeable WMF form
};

// Checks a whole page file held in memory: the count, and every record's form,
// size and header, and returns the pictures in page order (none for a count of
// 0). Throws Error with a text that names `name` and what is wrong:
// "Metafile is not valid: page 2 of "NAME" runs past the end of the file" (or
// has a size below its header, has a damaged header, is missing from the file,
// is neither an enhanced metafile nor a placeable metafile), and for fewer than
// 4 bytes ""NAME" is not a page file: it is shorter than its page count"; a
// negative count, or more pages than the rest of the file could hold, is not a
// page file either.
std::vector<Metafile> ParsePageFile(std::span<const std::uint8_t> bytes, const std::string& name);
// Reads the file (a regular file of at most MaxPageFileBytes) and parses it. A
// file that cannot be opened or read throws Error naming it.
std::vector<Metafile> ReadPageFile(const std::string& path);
// Plays every picture once at its own size onto a canvas that keeps nothing,
// so that a malformed record inside a metafile is found before a document is
// replaced. Throws Error naming the page and `name`; pictures[0] is page
// firstPage.
void CheckPagePictures(std::span<const Metafile> pictures, const std::string& name,
                       long long firstPage = 1);

// The bytes of a page file of these pages; every picture is given. A placeable
// record carries no length, so only a last page reads back from that form.
std::vector<std::uint8_t> EncodePageFile(const std::vector<PageToSave>& pages);

}  // namespace kelvane
