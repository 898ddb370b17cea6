// SPDX-License-Identifier: MIT
// Compiled against the drawing vocabulary alone, which does not link the
// metafile formats: the include below must not be found.
#include "gfx/canvas.h"
#include "metafile/emf_records.h"

int UsesARecordType() { return static_cast<int>(kelvane::emf::EmrHeader); }
