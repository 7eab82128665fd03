# A module is one folder of src/ (or a few named files of one) built as a static
# library. The four layers core < render < kit < app aggregate them; a module may
# only link modules of its own layer or below, and core never links Qt.

set(TOVRA_LAYERS core render kit app)
foreach(layer IN LISTS TOVRA_LAYERS)
  add_library(${layer} INTERFACE)
endforeach()
set_property(GLOBAL PROPERTY TOVRA_MODULES "")

# tovra_module(<name> LAYER <layer> [SOURCES files...] [RECURSIVE] [DEPS targets...])
# Without SOURCES the module takes every .cpp of its folder (and subfolders with
# RECURSIVE), so adding a file needs no edit here.
function(tovra_module name)
  cmake_parse_arguments(M "RECURSIVE" "LAYER" "SOURCES;DEPS" ${ARGN})
  if(NOT M_LAYER IN_LIST TOVRA_LAYERS)
    message(FATAL_ERROR "module ${name}: LAYER must be one of ${TOVRA_LAYERS}")
  endif()
  set(sources ${M_SOURCES})
  if(NOT sources)
    if(M_RECURSIVE)
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    else()
      file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC tovra_options ${M_DEPS})
  else()
    # Headers only, for now.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE tovra_options ${M_DEPS})
  endif()
  set_target_properties(${name} PROPERTIES TOVRA_LAYER ${M_LAYER} TOVRA_DEPS "${M_DEPS}")
  target_link_libraries(${M_LAYER} INTERFACE ${name})
  set_property(GLOBAL APPEND PROPERTY TOVRA_MODULES ${name})
endfunction()

function(tovra_check_layers)
  get_property(modules GLOBAL PROPERTY TOVRA_MODULES)
  foreach(module IN LISTS modules)
    get_target_property(layer ${module} TOVRA_LAYER)
    list(FIND TOVRA_LAYERS ${layer} rank)
    get_target_property(deps ${module} TOVRA_DEPS)
    foreach(dep IN LISTS deps)
      if(dep MATCHES "^Qt6::" AND layer STREQUAL "core")
        message(FATAL_ERROR "core module ${module} links ${dep}")
      endif()
      if(TARGET ${dep})
        get_target_property(dep_layer ${dep} TOVRA_LAYER)
        if(dep_layer)
          list(FIND TOVRA_LAYERS ${dep_layer} dep_rank)
          if(dep_rank GREATER rank)
            message(FATAL_ERROR "${layer} module ${module} links ${dep_layer} module ${dep}")
          endif()
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# Test programs check behaviour, not speed: their own files are optimised less (the code
# under test keeps its level), and they share precompiled headers: the application's
# tests one with the application's record, the others one with the test framework.
function(tovra_test_pch name)
  cmake_parse_arguments(P "" "" "LINK;HEADERS" ${ARGN})
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/tests/support/pch.cpp)
  target_link_libraries(${name} PRIVATE ${P_LINK} test_support GTest::gtest GTest::gmock)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${P_HEADERS})
  # Past the compiler cache, as the application's own (src/app/CMakeLists.txt).
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "")
  tovra_test_optimisation(${name})
endfunction()

# One set of code-generation flags for every test file and the headers they share: Qt's
# libraries ask for -fPIC and -pthread, so every test gets them, or a shared header built
# without them would be refused by the tests that link Qt.
function(tovra_test_optimisation target)
  target_compile_options(${target} PRIVATE -fPIC -pthread)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

function(tovra_test_build_options target links)
  tovra_test_optimisation(${target})
  if(application IN_LIST links)
    target_precompile_headers(${target} REUSE_FROM app_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM test_pch)
  endif()
endfunction()

# tovra_tests(LINK targets... [FILES a_test.cpp...] [EXCLUDE b_test.cpp...]):
# one executable per *_test.cpp of the calling folder (or per FILES), each case
# registered with CTest. Folders whose tests need different modules call it once
# per group, so one module's broken build never stops another's tests.
function(tovra_tests)
  cmake_parse_arguments(T "" "" "LINK;FILES;EXCLUDE" ${ARGN})
  if(T_FILES)
    list(TRANSFORM T_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  else()
    file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  foreach(excluded IN LISTS T_EXCLUDE)
    list(REMOVE_ITEM files ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${folder}")
  foreach(file IN LISTS files)
    get_filename_component(stem ${file} NAME_WE)
    if(prefix)
      set(target ${prefix}_${stem})
    else()
      set(target ${stem})
    endif()
    add_executable(${target} ${file})
    target_link_libraries(${target} PRIVATE ${T_LINK} test_support GTest::gtest GTest::gmock GTest::gtest_main)
    tovra_test_build_options(${target} "${T_LINK}")
    if(TOVRA_SANITIZE)
      # One process per program: a sanitized process takes a third of a second to start, which
      # over thousands of cases was most of the sanitizer run.
      add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
      set_tests_properties(${target} PROPERTIES
        ENVIRONMENT "TOVRA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen")
    else()
      # NO_PRETTY_VALUES: parameterised cases keep their own names, not a dump of the parameter.
      gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        # Two properties: a ";" inside one value would split it.
        PROPERTIES ENVIRONMENT "TOVRA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                   ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen")
    endif()
  endforeach()
endfunction()

# tovra_bench(<name> LINK targets...): bench/<name>.cpp as a Google Benchmark program.
function(tovra_bench name)
  cmake_parse_arguments(B "" "" "LINK" ${ARGN})
  add_executable(bench_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(bench_${name} PRIVATE ${B_LINK} tovra_options benchmark::benchmark)
  # Inputs kept in the source tree are found from any working folder.
  target_compile_definitions(bench_${name} PRIVATE TOVRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
