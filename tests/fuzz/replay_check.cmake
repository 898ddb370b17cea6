# SPDX-License-Identifier: MIT
# Runs the replay driver, built with the faulty target, over inputs written
# into WORK, and checks that each planted fault fails the run with a message
# that names the input, and that clean inputs pass.
# cmake -DPROGRAM=<replay_faulty_target> -DWORK=<folder> -P replay_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/clean ${WORK}/throwing ${WORK}/crashing ${WORK}/empty)
file(WRITE ${WORK}/clean/a.bin "fine")
file(WRITE ${WORK}/clean/b.bin "")
file(WRITE ${WORK}/throwing/a.bin "fine")
file(WRITE ${WORK}/throwing/b.bin "throw")
file(WRITE ${WORK}/throwing/c.bin "fine")
file(WRITE ${WORK}/crashing/a.bin "trap")

set(failures "")
# One case: its name, the driver's arguments (separated by commas), whether the
# run passes, and a pattern its standard error must match.
function(check name arguments passes pattern)
  string(REPLACE "," ";" arguments "${arguments}")
  execute_process(COMMAND ${PROGRAM} ${arguments} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(passes)
    if(NOT status EQUAL 0)
      set(failures "${failures}\n${name}: status ${status}, expected 0\n${err}" PARENT_SCOPE)
      return()
    endif()
  elseif(status EQUAL 0)
    set(failures "${failures}\n${name}: status 0, expected a failure\n${err}" PARENT_SCOPE)
    return()
  endif()
  if(NOT err MATCHES "${pattern}")
    set(failures "${failures}\n${name}: stderr does not match '${pattern}'\n${err}" PARENT_SCOPE)
  endif()
endfunction()

check("clean inputs, empty one included" "${WORK}/clean" TRUE "replay: 2 inputs, 0 problems")
check("a file named directly" "${WORK}/throwing/a.bin" TRUE "replay: 1 inputs, 0 problems")
check("an exception names its file, the rest still run"
      "${WORK}/throwing" FALSE "replaying [^\n]*c\\.bin.*FAILED [^\n]*b\\.bin: planted exception")
check("a crash names its file" "${WORK}/crashing" FALSE "crashed on [^\n]*crashing/a\\.bin")
check("an empty folder is a failure" "${WORK}/empty" FALSE "no inputs to replay")
check("a missing folder is a failure" "${WORK}/missing,${WORK}/clean" FALSE
      "FAILED [^\n]*missing: no such file or folder")

if(failures)
  message(FATAL_ERROR "replay driver:${failures}")
endif()
