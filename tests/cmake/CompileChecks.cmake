# Compile checks: each snippet in a folder is compiled (syntax only) with the project's
# compiler, the include directories of `target` and the project's flags. Its first line
# says what must happen:
#   // expect: compiles          -> the compiler must succeed (a control: a broken
#                                   harness, wrong flags or includes, fails here
#                                   instead of letting every rejection pass)
#   // expect-error: <text>      -> the compiler must fail and print <text>, so a
#                                   snippet broken for another reason does not count
function(pd_compile_checks prefix target label dir)
  file(GLOB snippets CONFIGURE_DEPENDS ${dir}/*.cpp)

  string(TOUPPER "${CMAKE_BUILD_TYPE}" pd_config)
  separate_arguments(pd_cxx_flags UNIX_COMMAND
                     "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${pd_config}}")
  get_property(pd_dir_options DIRECTORY PROPERTY COMPILE_OPTIONS)
  # The compiler's own directories stay out: naming them with -I reorders the standard
  # headers' search.
  set(pd_implicit "")
  foreach(implicit_dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    string(REGEX REPLACE "([][.*+?^$()|\\\\])" "\\\\\\1" implicit_dir "${implicit_dir}")
    list(APPEND pd_implicit "${implicit_dir}")
  endforeach()
  list(JOIN pd_implicit "|" pd_implicit)
  set(pd_includes "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>>")
  if(pd_implicit)
    set(pd_includes "$<FILTER:${pd_includes},EXCLUDE,^(${pd_implicit})/?$>")
  endif()

  foreach(snippet ${snippets})
    get_filename_component(case ${snippet} NAME_WE)
    file(STRINGS ${snippet} first LIMIT_COUNT 1)
    set(test ${prefix}.${case})
    add_test(NAME ${test}
             COMMAND ${CMAKE_CXX_COMPILER} ${pd_cxx_flags} ${CMAKE_CXX20_STANDARD_COMPILE_OPTION}
                     ${pd_dir_options} "$<$<BOOL:${pd_includes}>:-I$<JOIN:${pd_includes},;-I>>"
                     -fsyntax-only ${snippet}
             COMMAND_EXPAND_LISTS)
    set_tests_properties(${test} PROPERTIES LABELS ${label})
    if(first MATCHES "^// expect-error: (.+)$")
      # The expected text, matched literally.
      string(REGEX REPLACE "([][.*+?^$()|\\\\])" "\\\\\\1" expected "${CMAKE_MATCH_1}")
      set_tests_properties(${test} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
    elseif(NOT first STREQUAL "// expect: compiles")
      message(FATAL_ERROR "${snippet}: the first line must be '// expect: compiles' or "
                          "'// expect-error: <text>'")
    endif()
  endforeach()
endfunction()
