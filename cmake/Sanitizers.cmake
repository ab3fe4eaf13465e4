# VELMORA_SANITIZE: the tests' build under AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/test-sanitizers builds it into build-asan/). Every target is built so, the programs the
# tests start included (velmora-lectormdb, velmora-descarga); undefined behaviour ends the process
# as a memory error does, so that its test fails. Never a build to ship: VELMORA_SANITIZED tells
# those programs to count their bounds on memory on top of what the sanitizer reserves before main
# (terabytes of address space, which a bound set as it is would leave no room beyond).
option(VELMORA_SANITIZE "Build under AddressSanitizer and UndefinedBehaviorSanitizer, for the tests" OFF)
if(VELMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(VELMORA_SANITIZED)
  # Where the programs the tests start write what the sanitizers find: their standard error leads
  # nowhere, or into a test's output that nobody reads when the test passes.
  set(VELMORA_SANITIZER_REPORTS ${CMAKE_BINARY_DIR}/sanitizer-reports)
  file(MAKE_DIRECTORY ${VELMORA_SANITIZER_REPORTS})
endif()

# velmora_sanitized_helper(target): in the sanitized build, the program `target`, which the
# program starts beside itself, gets the sanitizers' defaults of cmake/SanitizerDefaults.cpp and
# writes its reports to sanitizer-reports/<target>.<pid>.
function(velmora_sanitized_helper target)
  if(VELMORA_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
    set_property(TARGET ${target} APPEND PROPERTY COMPILE_DEFINITIONS VELMORA_SANITIZER_LOG="${VELMORA_SANITIZER_REPORTS}/${target}")
  endif()
endfunction()
