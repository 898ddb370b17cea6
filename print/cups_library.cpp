// SPDX-License-Identifier: MIT
#include "print/cups_library.h"

#include <dlfcn.h>

#include <variant>

#include "text/error.h"

namespace kelvane {

namespace {

// Opens the shared library at run time and fills a table with one function pointer per entry of
// cups_functions.inc; a single missing function fails the whole load. The outcome of the first
// request, table or Error, is kept for the process. Cups() throws a kept Error again, while
// CupsIfPresent() turns it into null.
Error LoadFailure(const std::string& soname, const std::string& reason) {
  return Error("The print system library " + soname + " cannot be loaded: " + reason);
}

// The library, or the error that every call reports once loading failed.
const std::variant<CupsLibrary, Error>& Loaded() {
  // The Error is stored as a value because a static whose initialiser throws stays uninitialised,
  // and the next call would load again.
  static const std::variant<CupsLibrary, Error> loaded = []() -> std::variant<CupsLibrary, Error> {
    try {
      return LoadCupsLibrary(CupsLibraryName);
    } catch (const Error& error) {
      return error;
    }
  }();
  return loaded;
}

}  // namespace

CupsLibrary LoadCupsLibrary(const std::string& soname) {
  // Never closed: the library keeps per-thread state and connections for the
  // life of the process.
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    throw LoadFailure(soname, reason != nullptr ? reason : "not found");
  }
  CupsLibrary library;
// decltype takes each type from the CUPS header without using the symbol, so the lookup by name is
// the only tie to the function.
#define KELVANE_CUPS_FUNCTION(name)                                         \
  library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (library.name == nullptr) {                                            \
    dlclose(handle);                                                        \
    throw LoadFailure(soname, "it has no function " #name);                 \
  }
#include "print/cups_functions.inc"
#undef KELVANE_CUPS_FUNCTION
  return library;
}

const CupsLibrary& Cups() {
  const auto& loaded = Loaded();
  if (const Error* error = std::get_if<Error>(&loaded)) throw *error;
  return std::get<CupsLibrary>(loaded);
}

const CupsLibrary* CupsIfPresent() { return std::get_if<CupsLibrary>(&Loaded()); }

}  // namespace kelvane
