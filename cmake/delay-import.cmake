# Import libraries that load their DLL only when one of its functions is first called, through
# mingw-w64's delay-load helper: made by dlltool from the toolchain's own import library, which
# lists the DLL's functions.
#   tolvex_delay_import(gdiplus)   gives the target tolvex_delay_gdiplus, linked in place of gdiplus
function(tolvex_delay_import name)
  set(folder ${CMAKE_BINARY_DIR}/delay-import)
  set(def ${folder}/${name}.def)
  set(library ${folder}/lib${name}-delay.a)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${name}.a
    OUTPUT_VARIABLE import OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_NM} --defined-only ${import} OUTPUT_VARIABLE symbols
    COMMAND_ERROR_IS_FATAL ANY)
  # The functions are the import library's __imp_ symbols. On i686 the C name's underscore goes
  # and the @ suffix of the arguments' size stays, which --kill-at leaves out of the DLL's names.
  string(REGEX MATCHALL "[\n ]I __imp__?[^\n]+" imports "${symbols}")
  set(exports "")
  foreach(entry ${imports})
    string(REGEX REPLACE "^[\n ]I __imp_" "" function "${entry}")
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
      # One underscore only: a REGEX REPLACE of "^_" would take every leading one.
      string(SUBSTRING "${function}" 1 -1 function)
    endif()
    string(APPEND exports "  ${function}\n")
  endforeach()
  file(WRITE ${def} "LIBRARY ${name}.dll\nEXPORTS\n${exports}")
  set(flags "")
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    set(flags --kill-at)
  endif()
  execute_process(COMMAND ${TOLVEX_MINGW_TRIPLE}-dlltool ${flags} --input-def ${def}
      --dllname ${name}.dll --output-delaylib ${library}
    WORKING_DIRECTORY ${folder} COMMAND_ERROR_IS_FATAL ANY)
  add_library(tolvex_delay_${name} STATIC IMPORTED GLOBAL)
  set_target_properties(tolvex_delay_${name} PROPERTIES IMPORTED_LOCATION ${library})
endfunction()
