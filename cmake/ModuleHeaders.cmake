# SPDX-License-Identifier: MIT
# Headers are included project-relative ("tank/volume.h"), but no target sees
# the whole tree: each module's headers are reached through a folder of the
# build tree that holds only a link to that module's folder, and a library
# adds that folder to what it hands on. A target can so include the headers
# of what it links, and a header from any other module fails to compile.
set(KELVANE_HEADER_ROOT "${PROJECT_BINARY_DIR}/module_headers")

# The folder through which MODULE's headers are found, made on first use.
function(kelvane_header_folder module out)
  set(folder "${KELVANE_HEADER_ROOT}/${module}")
  file(MAKE_DIRECTORY "${folder}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${module}" "${folder}/${module}" SYMBOLIC)
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# TARGET's sources and everything that links it see MODULE's headers.
function(kelvane_module_headers target module)
  kelvane_header_folder(${module} folder)
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${folder}>")
endfunction()

# Only TARGET sees MODULE's headers: the tests', benchmarks' and fuzz
# targets' own helpers.
function(kelvane_private_headers target module)
  kelvane_header_folder(${module} folder)
  target_include_directories(${target} PRIVATE "${folder}")
endfunction()
