# The messages test: every catalogue in po/ translates every message of the
# source (msgcmp counts an untranslated or fuzzy one as missing).
# cmake -DSOURCE=dir -DPOT=file -DXGETTEXT=program -DMSGCMP=program -P check-messages.cmake
include(${SOURCE}/cmake/message-sources.cmake)
execute_process(COMMAND ${XGETTEXT} ${xgettext_options} -o ${POT} ${message_sources}
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext could not read the messages of the source")
endif()
file(GLOB catalogues ${SOURCE}/po/*.po)
foreach(po IN LISTS catalogues)
  execute_process(COMMAND ${MSGCMP} ${po} ${POT} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${po} lacks messages of the source: make the template anew and msgmerge it (README, Languages)")
  endif()
  message(STATUS "${po}: every message translated")
endforeach()

# A message that takes arguments says to its translators what they are, in a
# note that xgettext carries into the template only where it stands right
# before the message.
file(READ ${POT} template)
string(REPLACE ";" "," template "${template}")
string(REPLACE "\n\n" ";" entries "${template}")
foreach(entry IN LISTS entries)
  if(entry MATCHES "\nmsgid " AND entry MATCHES "%s" AND NOT entry MATCHES "(^|\n)#\\. TRANSLATORS:")
    string(REGEX MATCH "msgid [^\n]*(\n\"[^\n]*)*" message "${entry}")
    message(FATAL_ERROR "no note to translators stands right before this message:\n${message}")
  endif()
endforeach()
