// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "gfx/geometry.h"
#include "metafile/metafile.h"

namespace kelvane {

// The widest image RenderMetafile makes, and the most pixels it allocates.
inline constexpr int MaxRenderWidth = 20000;
inline constexpr long long MaxRenderPixels = 400'000'000;

// The image size of the picture at a width: the height in the proportion of
// the picture's own size in pixels (of its frame when it has none), rounded,
// at least 1. Throws Error for a width outside
// 1..MaxRenderWidth, a picture without a frame, or more than MaxRenderPixels.
Size RenderSize(const Metafile& picture, int width);

// The width to render the picture at when none is asked for: its own width,
// made smaller where needed to stay within the limits above.
int NaturalRenderWidth(const Metafile& picture);

// A white RGB32 image of that size to draw a page on; a large one on huge
// pages where the system gives them, since taking several megabytes from the
// kernel a small page at a time costs more than the drawing. Throws
// Error("Not enough memory for the image") when there is no memory for it.
QImage WhiteImage(Size size);

// The picture stretched over a white RGB32 image `width` pixels wide (see
// RenderSize). Fonts need a QGuiApplication (EnsureGuiApplication).
QImage RenderMetafile(const Metafile& picture, int width);

// Reads a metafile file (a regular file of at most MaxMetafileBytes): an
// enhanced metafile when it starts with an EMF header record, else a placeable
// Windows metafile. Throws Error naming the file when it cannot be read, and
// Error("Metafile is not valid") when it holds neither kind.
// (MetafileFromBytes does the same from bytes already read.)
Metafile ReadMetafileFile(const std::string& path);

// The image as PNG bytes; `name` is the file the messages name.
std::vector<std::uint8_t> EncodePng(const QImage& image, const std::string& name);

// Encodes the image as PNG and writes it through an OutputFile, so that a
// failed write leaves an old file as it was. Throws Error naming the file.
void WritePngFile(const QImage& image, const std::string& path);

}  // namespace kelvane
