# Link-time and profile-guided optimisation of the release builds.
#
# vell_optimise(PROFILE name CORE library ENGINE executable [TOOL executable]
#               [LAUNCHER command...])
#
# Optimises one build flavour: its core library, its engine and, where given, the
# developer tool built on the same core. Neither changes what the programs compute:
# both only move, inline and lay out the same code.
#
# With VELL_LTO the targets are linked with link-time optimisation. The core's
# objects also carry ordinary code, so that other programs (the tests) link them
# without it.
#
# With VELL_PGO each target gets an instrumented twin: the same sources, definitions
# and options, plus -fprofile-generate, and the core as an object library, so that
# every object of the core is linked and leaves a profile. During the build the
# twins run a short fixed search (ProfileTraining.cmake), under LAUNCHER where the
# flavour cannot run natively (by default the cross-compiling emulator), and write
# one profile per flavour into <build>/profiles/<name>/. The targets are then
# compiled with -fprofile-use; a missing profile is an error rather than a silent
# loss. Code that the training does not run, such as the 64-bit builds' form of
# the evaluation for processors without the population-count instruction, is
# optimised as without a profile rather than for size (-fprofile-partial-training). Twin and target must therefore compile the same way, and every source is
# named by its path in the tree (-dumpbase) so that both find the same counts. A
# profile reaches the objects that are compiled after it was made: a fresh build
# directory gets a consistent set.
#
# Only release builds of GCC are optimised; sanitizer builds never are.
option(VELL_LTO "Link the release builds with link-time optimisation" ON)
option(VELL_PGO "Compile the release builds with a profile of a short training search" ON)

set(VELL_OPTIMISE OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT VELL_SANITIZE AND NOT VELL_TSAN)
  set(VELL_OPTIMISE ON)
endif()
if(VELL_OPTIMISE AND VELL_PGO AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(STATUS "Profile-guided optimisation needs GCC; building without it")
  set(VELL_PGO OFF)
endif()
if(VELL_OPTIMISE AND VELL_LTO)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT VELL_LTO_SUPPORTED OUTPUT VELL_LTO_ERROR LANGUAGES CXX)
  if(NOT VELL_LTO_SUPPORTED)
    message(FATAL_ERROR "Link-time optimisation is not available (${VELL_LTO_ERROR}); "
                        "configure with -DVELL_LTO=OFF to build without it")
  endif()
endif()

set(VELL_PROFILE_TRAINING ${CMAKE_CURRENT_LIST_DIR}/ProfileTraining.cmake)

# Names every compiled source of target after its path in the source tree
# (-dumpbase). GCC derives a profile's file name and the identities of file-local
# functions from that name; by default it is the object's path, which differs
# between a target and its twin.
function(vell_name_profiles_by_source target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    get_source_file_property(options ${path} COMPILE_OPTIONS)
    if(path MATCHES "\\.cpp$" AND NOT "-dumpbase" IN_LIST options)
      file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${path})
      set_property(SOURCE ${path} APPEND PROPERTY COMPILE_OPTIONS -dumpbase ${name})
    endif()
  endforeach()
endfunction()

# Creates <target>-instrumented, compiled and linked like target but with
# -fprofile-generate=profile_dir. Libraries that have a twin are replaced by it.
function(vell_instrumented_twin target profile_dir)
  set(twin ${target}-instrumented)
  get_target_property(type ${target} TYPE)
  get_target_property(sources ${target} SOURCES)
  if(type STREQUAL "EXECUTABLE")
    add_executable(${twin} EXCLUDE_FROM_ALL ${sources})
  else()
    add_library(${twin} OBJECT EXCLUDE_FROM_ALL ${sources})
  endif()
  foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES LINK_OPTIONS
                   INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS
                   INTERFACE_INCLUDE_DIRECTORIES INTERFACE_LINK_OPTIONS)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET ${twin} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(TARGET ${library}-instrumented)
      target_link_libraries(${twin} PRIVATE ${library}-instrumented)
    elseif(library)
      target_link_libraries(${twin} PRIVATE ${library})
    endif()
  endforeach()
  target_compile_options(${twin} PRIVATE -fprofile-generate=${profile_dir})
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${twin} PRIVATE -fprofile-generate)
  endif()
endfunction()

function(vell_optimise)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "PROFILE;CORE;ENGINE;TOOL" "LAUNCHER")
  if(NOT VELL_OPTIMISE)
    return()
  endif()
  set(targets ${arg_CORE} ${arg_ENGINE} ${arg_TOOL})
  if(VELL_PGO)
    vell_profile(${arg_PROFILE} "${targets}" ${arg_ENGINE} "${arg_TOOL}" "${arg_LAUNCHER}")
  endif()
  if(VELL_LTO)
    set_property(TARGET ${targets} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
    target_compile_options(${arg_CORE} PRIVATE -ffat-lto-objects)
    # The code is generated at the link: warn there as when compiling.
    foreach(program IN ITEMS ${arg_ENGINE} ${arg_TOOL})
      target_link_options(${program} PRIVATE -Wall -Wextra)
    endforeach()
  endif()
endfunction()

# Trains the twins of targets and compiles targets with their profile.
function(vell_profile name targets engine tool launcher)
  set(profile_dir ${CMAKE_BINARY_DIR}/profiles/${name})
  if(NOT launcher AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(launcher ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  # A list cannot pass through -D unharmed.
  string(REPLACE ";" "|" launcher "${launcher}")

  foreach(target IN LISTS targets)
    vell_name_profiles_by_source(${target})
    vell_instrumented_twin(${target} ${profile_dir})
  endforeach()
  set(programs ${engine}-instrumented)
  set(training_arguments -DENGINE=$<TARGET_FILE:${engine}-instrumented>)
  if(tool)
    list(APPEND programs ${tool}-instrumented)
    list(APPEND training_arguments -DTOOL=$<TARGET_FILE:${tool}-instrumented>)
  endif()
  set(stamp ${profile_dir}/trained)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DPROFILE_DIR=${profile_dir} -DLAUNCHER=${launcher}
            ${training_arguments} -P ${VELL_PROFILE_TRAINING}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${programs} ${VELL_PROFILE_TRAINING}
    COMMENT "Training the ${name} build for its profile"
    VERBATIM)
  add_custom_target(vell-profile-${name} DEPENDS ${stamp})

  foreach(target IN LISTS targets)
    add_dependencies(${target} vell-profile-${name})
    target_compile_options(${target} PRIVATE -fprofile-use=${profile_dir} -fprofile-partial-training
                           -Werror=missing-profile)
  endforeach()
endfunction()
