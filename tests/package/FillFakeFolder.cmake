# Makes the fake runtime's program folder hold exactly what the program loads from it: the program and
# the fake (built there), and a hard link (a copy where the file system has none) to each module of
# FILES. Every other file there is removed, so that a module the program no longer loads, or one
# from an earlier build, is never found there first.
#   cmake -DFOLDER=bin/fake "-DKEEP=a.exe|b.bpl" "-DFILES=/path/x.bpl|/path/y.dll" -P FillFakeFolder.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" KEEP "${KEEP}")
string(REPLACE "|" ";" FILES "${FILES}")
set(wanted ${KEEP})
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  list(APPEND wanted ${name})
endforeach()
file(GLOB present LIST_DIRECTORIES true RELATIVE ${FOLDER} ${FOLDER}/*)
foreach(name ${present})
  if(NOT name IN_LIST wanted)
    file(REMOVE_RECURSE ${FOLDER}/${name})
  endif()
endforeach()
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(REMOVE ${FOLDER}/${name})
  file(CREATE_LINK ${file} ${FOLDER}/${name} COPY_ON_ERROR)
endforeach()
