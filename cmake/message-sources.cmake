# Where hmsconv's messages are written, and how xgettext finds them there: in
# a call of translated(), english() or say(); the words of the failure line
# in the call of the translator that the console's streams are handed. Read
# by the build and by the messages test.
set(message_sources src/front/command_line.cpp src/front/filter.cpp src/front/messages.cpp src/console/streams.cpp
    src/programs/hmsconv.cpp src/programs/hmsconv-cli.cpp)
set(xgettext_options --language=C++ --keyword=translated --keyword=english --keyword=say --from-code=UTF-8
    --add-comments=TRANSLATORS: --package-name=hmsconv --msgid-bugs-address=maintainers@hmsconv.org
    --no-location --sort-output)
