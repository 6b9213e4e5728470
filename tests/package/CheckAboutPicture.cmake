# Compares the Picture.Data block of the About box's form file with what rescomp makes of the
# picture's pixmap. Arguments: RESCOMP, PIXMAP, FORM.
foreach(arg RESCOMP PIXMAP FORM)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "CheckAboutPicture.cmake needs -D${arg}=...")
  endif()
endforeach()

execute_process(COMMAND ${RESCOMP} picture --indent 6 ${PIXMAP} OUTPUT_VARIABLE made ERROR_VARIABLE error
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "rescomp picture failed (${status}): ${error}")
endif()

file(READ ${FORM} form)
string(REGEX MATCH "      Picture\\.Data = {[^}]*}" committed "${form}")
if(committed STREQUAL "")
  message(FATAL_ERROR "${FORM} has no Picture.Data block at the indentation of Image1")
endif()
string(REGEX REPLACE "\r\n" "\n" committed "${committed}")
string(REGEX REPLACE "\n$" "" made "${made}")
if(NOT committed STREQUAL made)
  message(FATAL_ERROR "The Picture.Data of ${FORM} is not the picture of ${PIXMAP}; write it again with\n"
                      "  rescomp picture --indent 6 ${PIXMAP}")
endif()
