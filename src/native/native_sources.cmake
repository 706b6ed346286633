# The native helpers' sources, relative to src/: the one list both the
# native build (plovent_native) and the web build compile.
set(PLOVENT_NATIVE_SOURCES
  native/cp437.cpp
  native/image_signature.cpp
  native/output_file.cpp
  native/same_file.cpp
  native/shell_words.cpp
  native/signals.cpp
  native/standard_streams.cpp
  native/utf8.cpp
  native/visible_text.cpp
  native/whole_writes.cpp
)
