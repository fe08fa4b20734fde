# Import libraries that load their DLL only when one of its functions is first called, through
# mingw-w64's delay-load helper: made by dlltool from the toolchain's own import library, which
# lists the DLL's functions.
#   tolvex_delay_import(gdiplus)   gives the target tolvex_delay_gdiplus, linked in place of gdiplus
# On i686 the functions of the delay-load libraries that dlltool makes call address 0 when first
# used, so there the target links the DLL as usual, loaded at start.
function(tolvex_delay_import name)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    add_library(tolvex_delay_${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(tolvex_delay_${name} PROPERTIES INTERFACE_LINK_LIBRARIES ${name})
    return()
  endif()
  set(folder ${CMAKE_BINARY_DIR}/delay-import)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${name}.a
    OUTPUT_VARIABLE import OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_NM} --defined-only ${import} OUTPUT_VARIABLE symbols
    COMMAND_ERROR_IS_FATAL ANY)
  # The functions are the import library's __imp_ symbols.
  string(REGEX MATCHALL "[\n ]I __imp_[^\n]+" imports "${symbols}")
  set(exports "")
  foreach(entry ${imports})
    string(REGEX REPLACE "^[\n ]I __imp_" "" function "${entry}")
    string(APPEND exports "  ${function}\n")
  endforeach()
  file(WRITE ${folder}/${name}.def "LIBRARY ${name}.dll\nEXPORTS\n${exports}")
  # Named relative to the folder: dlltool names its symbols after the library's path.
  execute_process(COMMAND ${TOLVEX_MINGW_TRIPLE}-dlltool --input-def ${name}.def
      --dllname ${name}.dll --output-delaylib lib${name}-delay.a
    WORKING_DIRECTORY ${folder} COMMAND_ERROR_IS_FATAL ANY)
  add_library(tolvex_delay_${name} STATIC IMPORTED GLOBAL)
  set_target_properties(tolvex_delay_${name} PROPERTIES
    IMPORTED_LOCATION ${folder}/lib${name}-delay.a)
endfunction()
