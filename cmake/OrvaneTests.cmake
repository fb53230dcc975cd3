# Tests that lay out host folders with scripts/make-host-folder.
#
# The script builds the host's programs in the tree it is given before it copies them, under a lock on that tree:
# about 2.6 s of a no-op build per folder, one folder at a time. In CTest the programs are built once, by the
# fixture below, and the tests hand the script a stand-in tree instead: its bin/ is this tree's, its "build" does
# nothing and takes no lock, so folders are laid out side by side. db_host_folder_test still runs the script
# against the real tree, build step included.
set(ORVANE_PREBUILT_TREE ${PROJECT_BINARY_DIR}/tests/prebuilt)
find_program(ORVANE_PREBUILT_MAKE NAMES make gmake REQUIRED)

# Called once the programs' targets are defined (tests/CMakeLists.txt).
function(orvane_add_host_programs_fixture)
  set(programs "")
  foreach(target orvane-gen orvane-host Orvane Kavrel Kavrel.exe Mendrin Mendrin.exe Trosk)
    if(TARGET ${target})
      list(APPEND programs ${target})
    endif()
  endforeach()
  # The same build and the same lock as the script's own step, once for the whole run.
  add_test(NAME host_programs_build
    COMMAND flock ${PROJECT_BINARY_DIR}/.make-host-folder.lock
            ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} -j6 --target ${programs})
  set_tests_properties(host_programs_build PROPERTIES FIXTURES_SETUP host_programs TIMEOUT 900)

  # The stand-in tree: enough of a Makefiles build folder for `cmake --build` (the cache names the generator and
  # make), a Makefile whose help is the real tree's list of targets and whose every other target is already made,
  # and the real bin/.
  set(tree ${ORVANE_PREBUILT_TREE})
  file(MAKE_DIRECTORY ${tree})
  file(WRITE ${tree}/CMakeCache.txt
    "# A stand-in build folder for make-host-folder in tests (cmake/OrvaneTests.cmake); not a CMake build.\n"
    "CMAKE_GENERATOR:INTERNAL=Unix Makefiles\n"
    "CMAKE_PROJECT_NAME:STATIC=${PROJECT_NAME}\n"
    "CMAKE_MAKE_PROGRAM:FILEPATH=${ORVANE_PREBUILT_MAKE}\n")
  file(WRITE ${tree}/Makefile
    "# Built by the host_programs_build test before any test that lays out a folder runs.\n"
    "help:\n"
    "\t@\"${CMAKE_COMMAND}\" --build \"${PROJECT_BINARY_DIR}\" --target help\n"
    ".DEFAULT:\n"
    "\t@:\n")
  file(CREATE_LINK ${PROJECT_BINARY_DIR}/bin ${tree}/bin SYMBOLIC)
endfunction()

# A test whose program lays out host folders (tests/support/HostFolder.h): the programs are built before it runs,
# and the script is pointed at the stand-in tree.
function(orvane_host_folder_test name)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED host_programs TIMEOUT 900)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "ORVANE_TEST_BUILD_DIR=${ORVANE_PREBUILT_TREE}")
endfunction()
