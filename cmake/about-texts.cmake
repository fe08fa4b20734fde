# The product's name, version, publisher and rights line come from the About window's form, the
# one place a user reads them: the version information, the packages' names and the installer's
# records are made from what this file reads, so they cannot drift apart. Sets TOLVEX_PRODUCT_NAME
# ("Tolvex Client"), TOLVEX_VERSION ("1.01"), TOLVEX_COPYRIGHT (the rights line whole),
# TOLVEX_PUBLISHER (the rights holder it names) and TOLVEX_VERSION_FIXED ("1.0.1.0").

# Sets VAR to the text of the label NAME in the form FORM.
function(tolvex_form_label_text form name var)
  file(READ ${form} text)
  string(FIND "${text}" "name=\"${name}\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${form} has no control ${name}")
  endif()
  string(SUBSTRING "${text}" ${at} -1 text)
  if(NOT text MATCHES "<string>([^<]*)</string>")
    message(FATAL_ERROR "${form}: ${name} has no text")
  endif()
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

set(about_form ${CMAKE_CURRENT_LIST_DIR}/../resources/fmabout.ui)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${about_form})
tolvex_form_label_text(${about_form} StaticText2 product_line)
tolvex_form_label_text(${about_form} StaticText1 rights_line)

# A release is numbered MAJOR.MM, two digits after the point, as the About window shows it.
if(NOT product_line MATCHES "^(.+) v([0-9]+)\\.([0-9])([0-9])$")
  message(FATAL_ERROR "The About window's product line '${product_line}' is not 'NAME vMAJOR.MM'")
endif()
set(TOLVEX_PRODUCT_NAME "${CMAKE_MATCH_1}")
set(TOLVEX_VERSION "${CMAKE_MATCH_2}.${CMAKE_MATCH_3}${CMAKE_MATCH_4}")
# Windows' fixed version is four numbers. Reading "1.01" as the numbers 1 and 1 would make 1.1
# and 1.10 the same version and put 1.10 below 1.09; taking each of the two digits as a number
# of its own (1.01 -> 1.0.1.0, 1.10 -> 1.1.0.0) keeps every release apart and in order.
set(TOLVEX_VERSION_FIXED "${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.${CMAKE_MATCH_4}.0")

if(NOT rights_line MATCHES "© (.+)$")
  message(FATAL_ERROR "The About window's rights line '${rights_line}' names no rights holder")
endif()
set(TOLVEX_PUBLISHER "${CMAKE_MATCH_1}")
set(TOLVEX_COPYRIGHT "${rights_line}")
