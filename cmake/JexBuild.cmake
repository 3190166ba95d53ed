# Build-wide settings and the few helpers every folder's CMakeLists uses.
enable_testing()
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

find_program(JEX_CCACHE ccache)
if(JEX_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${JEX_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${JEX_CCACHE})
endif()

# Rounding points stay where the algorithms put them.
add_compile_options(-Wall -Wextra -ffp-contract=off)
if(JEX_WERROR)
  add_compile_options(-Werror)
endif()
if(JEX_SANITIZE)
  add_compile_options(-fsanitize=${JEX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${JEX_SANITIZE})
  # The sanitizers' instrumentation makes GCC's flow analysis report uninitialised members
  # inside the standard library (std::function in <regex>) that are set on every path.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
    # GCC leaves a float converted to an integer it can't hold (NaN included) out of
    # "undefined"; that conversion is undefined behaviour all the same.
    if(JEX_SANITIZE MATCHES "(^|,)undefined(,|$)")
      add_compile_options(-fsanitize=float-cast-overflow)
      add_link_options(-fsanitize=float-cast-overflow)
    endif()
  endif()
endif()

# The bundle-shaped tree: the runtime's paths (module folder, licence folder) are behaviour.
set(JEX_BUNDLE_CONTENTS ${CMAKE_BINARY_DIR}/Brimlow.app/Contents)
set(JEX_FRAMEWORKS_DIR ${JEX_BUNDLE_CONTENTS}/Frameworks)
set(JEX_RUNNER_FRAMEWORK_DIR ${JEX_FRAMEWORKS_DIR}/JexRunner.framework/Versions/2)
set(JEX_MODULES_DIR ${JEX_RUNNER_FRAMEWORK_DIR}/Modules)
set(JEX_LICENSES_DIR ${JEX_RUNNER_FRAMEWORK_DIR}/Documentation/Licenses)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(JSONC REQUIRED IMPORTED_TARGET json-c)
pkg_check_modules(ZMQ REQUIRED IMPORTED_TARGET libzmq)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
find_library(HTTP_PARSER_LIB http_parser REQUIRED)

# A runtime library of the framework: a shared object in the bundle's module folder,
# finding its siblings beside itself.
function(jex_runtime_library name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${JEX_MODULES_DIR}
    BUILD_RPATH "$ORIGIN"
    CXX_VISIBILITY_PRESET default)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# One folder of the program's code (node classes, the composition's code …), compiled whole
# into the program and linked by the test suites that need it.
function(jex_program_code name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  if(NOT sources AND NOT ARGN)
    return()
  endif()
  add_library(${name} OBJECT ${sources} ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY JEX_PROGRAM_CODE ${name})
endfunction()

# One folder of the framework's modules (values/, images/, scene/, windows/, screens/): its
# modules join one object library, JexFramework, compiled whole into the program and linked by
# the test suites. The first such folder makes the library.
function(jex_framework_folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  if(NOT TARGET JexFramework)
    add_library(JexFramework OBJECT)
    set_property(GLOBAL APPEND PROPERTY JEX_PROGRAM_CODE JexFramework)
  endif()
  target_sources(JexFramework PRIVATE ${sources})
  target_include_directories(JexFramework PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# A GoogleTest suite: one executable per folder of tests, registered with CTest under labels
# (unit, dispatch, runtime, gl, e2e) that the sanitizer runs select by.
function(jex_test_suite name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  find_package(GTest REQUIRED)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    JEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    JEX_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 600)
endfunction()
include(cmake/JexSubdirectories.cmake)

# Every *Test.cc of the current folder becomes a suite of its own, so one module's suite
# builds and fails apart from its neighbours'.
function(jex_test_folder)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cc)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    jex_test_suite(${name} SOURCES ${source} LIBS ${T_LIBS} LABELS ${T_LABELS})
  endforeach()
endfunction()
