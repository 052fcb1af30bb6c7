# Which file implements each unit that differs by platform: every choice the build makes,
# in one table. A unit `name` has one file per backend, `name-<backend>.cpp` (or `.h`,
# for a type: add_backend_header), and a folder adds its units with
# add_backends(<target> <unit>...). A unit with no backend on this platform (the POSIX
# path walker on Windows) adds nothing; none of its callers are built.
include(CheckCXXSourceCompiles)
include(CheckCXXSymbolExists)

if(WIN32)
  set(VORNALE_PLATFORM win32)
else()
  set(VORNALE_PLATFORM posix)
endif()

# Linux's calls for extended attributes, which a replaced file keeps.
check_cxx_source_compiles("#include <sys/xattr.h>
  int main() { char b[4]; return (int)flistxattr(0, b, 4) + fsetxattr(0, \"n\", b, 1, 0); }"
  VORNALE_HAVE_LINUX_XATTR)
# A call that starts a new file's way to the disk while it is written, with streams made by
# the program to feed it.
check_cxx_source_compiles("#include <fcntl.h>
  #include <cstdio>
  int main() { cookie_io_functions_t f = {}; return fopencookie(nullptr, \"w\", f) != nullptr
    && sync_file_range(0, 0, 0, SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_BEFORE) == 0; }"
  VORNALE_HAVE_SYNC_FILE_RANGE)
# A heap that takes advice: mallopt with a top pad, and transparent huge pages.
check_cxx_symbol_exists(mallopt malloc.h VORNALE_HAVE_MALLOPT)
check_cxx_symbol_exists(M_TOP_PAD malloc.h VORNALE_HAVE_M_TOP_PAD)
check_cxx_symbol_exists(MADV_HUGEPAGE sys/mman.h VORNALE_HAVE_MADV_HUGEPAGE)

# The table: unit, then its backend on Windows, then on POSIX (where a feature decides,
# the feature's backend or `none`). An empty backend is written "".
set(_have_xattr none)
if(VORNALE_HAVE_LINUX_XATTR)
  set(_have_xattr linux)
endif()
set(_have_write_behind none)
if(VORNALE_HAVE_SYNC_FILE_RANGE)
  set(_have_write_behind linux)
endif()
set(_have_heap_hint none)
if(VORNALE_HAVE_MALLOPT AND VORNALE_HAVE_M_TOP_PAD AND VORNALE_HAVE_MADV_HUGEPAGE)
  set(_have_heap_hint mallopt)
endif()
set(VORNALE_BACKEND_TABLE
  # unit                 Windows    POSIX
  interruption           win32      posix
  help_wording           win32      posix
  console_text           win32      posix
  typed_text             win32      posix
  platform               win32      posix
  terminal               ""         posix
  paths                  win32      posix
  wildcards              win32      posix
  filesystem             win32      posix
  folder                 win32      posix
  input_file             win32      posix
  written_file           win32      posix
  folder_handle          win32      posix
  walker                 ""         posix
  wide_names             win32      ""
  extended_attributes    ""         ${_have_xattr}
  write_behind           none       ${_have_write_behind}
  heap_hint              none       ${_have_heap_hint})

# The backend of `unit` on this platform, into `out`.
function(backend_of unit out)
  list(FIND VORNALE_BACKEND_TABLE ${unit} at)
  if(at LESS 0)
    message(FATAL_ERROR "No backend is chosen for ${unit} in cmake/backends.cmake")
  endif()
  if(WIN32)
    math(EXPR at "${at} + 1")
  else()
    math(EXPR at "${at} + 2")
  endif()
  list(GET VORNALE_BACKEND_TABLE ${at} backend)
  set(${out} "${backend}" PARENT_SCOPE)
endfunction()

# Adds to `target` the file of each unit's backend on this platform.
function(add_backends target)
  foreach(unit IN LISTS ARGN)
    backend_of(${unit} backend)
    if(NOT backend STREQUAL "")
      target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${unit}-${backend}.cpp)
    endif()
  endforeach()
endfunction()

# A unit whose backends are headers (a type each platform defines its own way): the shared
# header includes VORNALE_<UNIT>, which names the backend's header for `target` and those
# that use it.
function(add_backend_header target unit)
  backend_of(${unit} backend)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(TOUPPER ${unit} name)
  target_compile_definitions(${target} PUBLIC
    VORNALE_${name}="${folder}/${unit}-${backend}.h")
endfunction()
