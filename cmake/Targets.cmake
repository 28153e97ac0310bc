# Every target of ours builds with the same warnings. Our presets and CI make them errors; a
# packager's build on another compiler or optimisation level keeps them as warnings.
option(ASTRONAUT_WERROR "Treat warnings in the game's own code as errors" OFF)
add_library(astronaut_warnings INTERFACE)
target_compile_options(astronaut_warnings INTERFACE -Wall -Wextra -Wshadow)
if(ASTRONAUT_WERROR)
    target_compile_options(astronaut_warnings INTERFACE -Werror)
endif()

# astronaut_library(<name> DIRS <folders...> [EXCLUDE <regex>])
# One static library from every .cpp under the given folders. Sources are globbed so that a new
# class only needs its two files; CONFIGURE_DEPENDS re-runs the glob on each build.
function(astronaut_library name)
    cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS" ${ARGN})
    set(sources "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    if(NOT sources)
        # A backend folder that has no sources yet still gives a library, so links stay valid.
        set(placeholder "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
        if(NOT EXISTS "${placeholder}")
            file(WRITE "${placeholder}" "// ${name} has no sources yet.\n")
        endif()
        set(sources "${placeholder}")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PRIVATE astronaut_warnings)
endfunction()

# astronaut_test(<name> DIRS <folders...> LIBS <libraries...> [SKIP_SUITES <suites...>])
# One GoogleTest executable; each test case becomes a CTest test, except those of SKIP_SUITES,
# which need a setting of their own and get their own add_test.
function(astronaut_test name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS;SKIP_SUITES" ${ARGN})
    set(sources "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return() # a test folder that has no tests yet
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                                          astronaut_warnings)
    include(GoogleTest)
    set(filter "")
    if(ARG_SKIP_SUITES)
        list(TRANSFORM ARG_SKIP_SUITES APPEND ".*")
        list(JOIN ARG_SKIP_SUITES ":" skipped)
        set(filter TEST_FILTER "-${skipped}")
    endif()
    # No test writes into the user's own data folder: the default one is under the build tree.
    gtest_discover_tests(${name} ${filter} DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 120 ENVIRONMENT "ASTRONAUT_DATA_DIR=${CMAKE_BINARY_DIR}/test-data")
endfunction()
