# Run by the helpfile target: converts the help sources to Windows-1250 in WORK_DIR, runs
# chmcmd there and copies the CHM to OUTPUT. chmcmd's exit code does not tell every failure
# (a missing project file exits with 0), so its warnings fail the build as well: they name
# pages or links that the project lists but that do not exist.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB sources ${SOURCE_DIR}/*.html ${SOURCE_DIR}/*.css ${SOURCE_DIR}/*.hhp
     ${SOURCE_DIR}/*.hhc ${SOURCE_DIR}/*.hhk)
foreach(source ${sources})
  get_filename_component(name ${source} NAME)
  execute_process(COMMAND ${ICONV} -f UTF-8 -t CP1250 ${source}
                  OUTPUT_FILE ${WORK_DIR}/${name} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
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
