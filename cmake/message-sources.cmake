# Where hmsconv's messages are written, and how xgettext finds them there: in
# a call of translated(), english() or say(). Read by the build and by the
# messages test.
set(message_sources src/command_line.cpp src/filter.cpp src/hmsconv_main.cpp src/messages.cpp)
set(xgettext_options --language=C++ --keyword=translated --keyword=english --keyword=say --from-code=UTF-8
    --add-comments=TRANSLATORS: --package-name=hmsconv --msgid-bugs-address=maintainers@hmsconv.org
    --no-location --sort-output)
