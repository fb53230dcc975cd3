# Include paths that follow the declared links, so that an include of a target that is not linked fails the build.
#
# No folder of the repository is on any include path. Instead, once every target is defined, each one gets two
# folders in the build tree, holding symbolic links under the files' usual paths (data/Connection.h):
#   <build>/layout/<target>/public  its public headers; a library exports it, so whoever links it can include them
#   <build>/layout/<target>/own     all of its own files; it is on the target's private include path, and the
#                                   target's sources are compiled from here
# Compiling from the own folder matters because a quoted include first looks beside the including file: beside a
# linked source that is the target's own files only, never a neighbour's in the same source folder.
#
# A target's files are its sources and the header beside each source file (Foo.h beside Foo.cpp); a header without
# a source of its own is listed among the sources. All its headers are public unless named by
# orvane_private_headers(). A header from a source folder is found only through the target that owns it.
#
# Compiler messages name the linked paths; the debugger and std::source_location see the repository's own
# (debug info maps to the source folder, file names read from the repository root: "frame/Guard.cpp").

set(ORVANE_LAYOUT_DIR ${PROJECT_BINARY_DIR}/layout)

# orvane_private_headers(<target> <header>...): headers (paths from the current source folder) that only the
# target's own sources may include. They belong to the target whether or not they are listed among its sources.
function(orvane_private_headers target)
  foreach(header IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    set_property(TARGET ${target} APPEND PROPERTY ORVANE_PRIVATE_HEADERS ${header})
  endforeach()
endfunction()

# orvane_short_spelling(<target> <folder>): the target's headers under <folder> (from the repository root) may also
# be included by their path below it ("support/TestDatabase.h" for tests/support/TestDatabase.h).
function(orvane_short_spelling target folder)
  set_property(TARGET ${target} APPEND PROPERTY ORVANE_SHORT_SPELLINGS ${folder})
endfunction()

function(_orvane_targets_below dir out)
  # It would put every source folder on its own targets' include paths, out of sight of the check below.
  get_directory_property(current_dir DIRECTORY ${dir} DEFINITION CMAKE_INCLUDE_CURRENT_DIR)
  if(current_dir)
    message(FATAL_ERROR "${dir} sets CMAKE_INCLUDE_CURRENT_DIR: headers reach other targets only through the links")
  endif()
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _orvane_targets_below(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_orvane_in_repository path out)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE in_source)
  cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE in_build)
  if(in_source AND NOT in_build)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(_orvane_link file into)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
  set(link ${into}/${relative})
  cmake_path(GET link PARENT_PATH folder)
  file(MAKE_DIRECTORY ${folder})
  file(REMOVE ${link})
  file(CREATE_LINK ${file} ${link} SYMBOLIC)
endfunction()

function(_orvane_lay_out target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "UTILITY")
    return()
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  get_target_property(private_headers ${target} ORVANE_PRIVATE_HEADERS)
  get_target_property(short_spellings ${target} ORVANE_SHORT_SPELLINGS)
  if(NOT sources)
    set(sources)
  endif()
  if(NOT private_headers)
    set(private_headers)
  endif()
  if(NOT short_spellings)
    set(short_spellings)
  endif()

  set(root ${ORVANE_LAYOUT_DIR}/${target})
  set(own ${root}/own)
  set(public ${root}/public)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${own} ${public})

  set(compiled)
  set(headers ${private_headers})
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      list(APPEND compiled ${source})
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE file)
    _orvane_in_repository(${file} in_repository)
    if(NOT in_repository)
      list(APPEND compiled ${source})
      continue()
    endif()
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${target}: source ${file} does not exist")
    endif()
    _orvane_link(${file} ${own})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
    list(APPEND compiled ${own}/${relative})
    if(file MATCHES "\\.h$")
      list(APPEND headers ${file})
      continue()
    endif()
    cmake_path(REPLACE_EXTENSION file LAST_ONLY .h OUTPUT_VARIABLE beside)
    if(EXISTS ${beside})
      list(APPEND headers ${beside})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES headers)

  foreach(header IN LISTS headers)
    _orvane_link(${header} ${own})
    if(NOT header IN_LIST private_headers)
      _orvane_link(${header} ${public})
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${compiled})
  if(type MATCHES "^(STATIC|SHARED|OBJECT|INTERFACE)_LIBRARY$")
    set(exported ${headers})
    list(REMOVE_ITEM exported ${private_headers})
    _orvane_check_headers(${target} "${exported}")
  endif()

  set(own_dirs ${own})
  set(public_dirs ${public})
  foreach(folder IN LISTS short_spellings)
    list(APPEND own_dirs ${own}/${folder})
    list(APPEND public_dirs ${public}/${folder})
  endforeach()
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${public_dirs})
    return()
  endif()
  target_include_directories(${target} PRIVATE ${own_dirs})
  if(type MATCHES "_LIBRARY$")
    target_include_directories(${target} INTERFACE ${public_dirs})
  endif()
  target_compile_options(${target} PRIVATE
    -fmacro-prefix-map=${own}/=
    -fdebug-prefix-map=${own}=${PROJECT_SOURCE_DIR})
endfunction()

# Each public header compiled on its own, as a user of the target sees it: a one-line file that includes it first,
# compiled against the target's link. A header that leans on what its includer happened to include before it fails
# the build. The checks build with `all`; `header_check` builds them alone.
function(_orvane_check_headers target headers)
  if(NOT headers)
    return()
  endif()
  set(stubs)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
    set(stub ${PROJECT_BINARY_DIR}/header-check/${target}/${relative}.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "#include \"${relative}\"\n")
    list(APPEND stubs ${stub})
  endforeach()
  set(check ${target}.headers)
  add_library(${check} OBJECT ${stubs})
  target_link_libraries(${check} PRIVATE ${target})
  set_target_properties(${check} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
  if(excluded)
    set_target_properties(${check} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  if(NOT TARGET header_check)
    add_custom_target(header_check)
  endif()
  add_dependencies(header_check ${check})
endfunction()

# The rule holds only while no source folder is on an include path: a target that puts one there fails here.
function(_orvane_check_include_dirs target)
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(dirs ${target} ${property})
    if(NOT dirs)
      continue()
    endif()
    foreach(dir IN LISTS dirs)
      if(dir MATCHES "^\\$<" OR NOT IS_ABSOLUTE "${dir}")
        continue()
      endif()
      _orvane_in_repository(${dir} in_repository)
      if(in_repository)
        message(FATAL_ERROR "${target} puts the source folder ${dir} on an include path: headers reach other "
                            "targets only through the links (see cmake/OrvaneLayout.cmake)")
      endif()
    endforeach()
  endforeach()
endfunction()

function(_orvane_lay_out_all)
  _orvane_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    _orvane_check_include_dirs(${target})
    _orvane_lay_out(${target})
  endforeach()
endfunction()

# Runs once the whole tree is defined, wherever the top-level file adds further folders.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _orvane_lay_out_all)
