# Writes the desktop entry at build time: the part made when the project was configured (HEAD) with
# the quick actions that siteshell-config prints for the configuration document.
# cmake -DTOOL=siteshell-config -DDOCUMENT=site.json -DEXECUTABLE=name -DHEAD=file -DOUTPUT=file -P desktop_entry.cmake
execute_process(COMMAND "${TOOL}" desktop-actions "${DOCUMENT}" --executable "${EXECUTABLE}"
                OUTPUT_VARIABLE actions ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "siteshell-config desktop-actions ${DOCUMENT} (${status}): ${errors}")
endif()
file(READ "${HEAD}" head)
# The template's last line is the scheme handler, then the actions: they go before its line break.
string(REGEX REPLACE "\n$" "" head "${head}")
file(WRITE "${OUTPUT}" "${head}${actions}\n")
