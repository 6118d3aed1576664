# Run by the helpfile target: converts the help sources to Windows-1250 in WORK_DIR, runs
# chmcmd there and copies the CHM to OUTPUT. A page, the contents and the index declare the
# code page they are written in: a source says UTF-8, and its converted copy says
# windows-1250, the code page it then holds. The declaration is rewritten by sed on the
# converted bytes (CMake's own file reading drops the sources' carriage returns).
# chmcmd's exit code does not tell every failure (a missing project file exits with 0), so
# its warnings fail the build as well: they name pages or links that the project lists but
# that do not exist.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB sources ${SOURCE_DIR}/*.html ${SOURCE_DIR}/*.css ${SOURCE_DIR}/*.hhp
     ${SOURCE_DIR}/*.hhc ${SOURCE_DIR}/*.hhk)
foreach(source ${sources})
  get_filename_component(name ${source} NAME)
  set(rewrite "")
  if(name MATCHES "\\.(html|hhc|hhk)$")
    file(READ ${source} text)
    string(REGEX MATCHALL "charset=[A-Za-z0-9_-]+" declared "${text}")
    if(NOT declared MATCHES "^charset=[Uu][Tt][Ff]-8$")
      message(FATAL_ERROR "${name} must declare charset=utf-8 once, the code page of the "
                          "help sources; it declares: ${declared}")
    endif()
    # Byte by byte, whatever the build's locale makes of Windows-1250 text.
    set(rewrite COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
                ${SED} -e "s/charset=[Uu][Tt][Ff]-8/charset=windows-1250/")
  endif()
  execute_process(COMMAND ${ICONV} -f UTF-8 -t CP1250 ${source} ${rewrite}
                  OUTPUT_FILE ${WORK_DIR}/${name} RESULTS_VARIABLE rcs ERROR_VARIABLE err)
  if(NOT rcs MATCHES "^0(;0)*$")
    message(FATAL_ERROR "${name} is not UTF-8 text that Windows-1250 can hold: ${err}")
  endif()
endforeach()
execute_process(COMMAND ${CHMCMD} --verbosity 1 kdxbackup.hhp WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR "${out}${err}" MATCHES "Warning|Error|rror:|exception"
   OR NOT EXISTS ${WORK_DIR}/kdxbackup.chm)
  message(FATAL_ERROR "chmcmd did not compile kdxbackup.chm (exit ${rc}):\n${out}${err}")
endif()
configure_file(${WORK_DIR}/kdxbackup.chm ${OUTPUT} COPYONLY)
