// SPDX-License-Identifier: MIT
/* The floor a page-file load is measured against: read the file, and for each
 * page record walk its EMF records by their size fields, touching every record
 * header. Enhanced-metafile pages only; a placeable page ends the walk.
 * Usage: page_file_walk FILE; prints the pages and records walked.
 * Built by bench/CMakeLists.txt as the whole-process floor of load_ratio_bench. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static uint32_t U32(const unsigned char* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: page_file_walk FILE\n");
    return 2;
  }
  FILE* f = fopen(argv[1], "rb");
  if (!f) {
    perror(argv[1]);
    return 1;
  }
  fseek(f, 0, SEEK_END);
  const long size = ftell(f);
  fseek(f, 0, SEEK_SET);
  unsigned char* bytes = malloc(size > 0 ? (size_t)size : 1);
  if (!bytes || fread(bytes, 1, (size_t)size, f) != (size_t)size) {
    fprintf(stderr, "page_file_walk: cannot read %s\n", argv[1]);
    return 1;
  }
  fclose(f);
  if (size < 4) return 1;
  const uint32_t count = U32(bytes);
  size_t offset = 4;
  unsigned long long records = 0, types = 0;
  uint32_t page = 0;
  for (; page < count && offset + 52 <= (size_t)size; ++page) {
    const unsigned char* emf = bytes + offset;
    if (U32(emf) != 1) break;
    const uint32_t total = U32(emf + 48);
    if (total < 100 || total > (size_t)size - offset) break;
    for (size_t at = 0; at + 8 <= total;) {
      const uint32_t recordSize = U32(emf + at + 4);
      types += U32(emf + at);
      ++records;
      if (recordSize < 8 || recordSize > total - at) break;
      at += recordSize;
    }
    offset += total;
  }
  printf("%u pages, %llu records (%llu)\n", page, records, types);
  free(bytes);
  return 0;
}
