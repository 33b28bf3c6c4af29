# Makes the links <Name>_fuzz to velto_fuzzing in `folder`, one for each name
# in `names`, and removes those of targets that are gone (a link left
# behind would name no target and fail the fuzz run).
cmake_minimum_required(VERSION 3.25)
file(GLOB links LIST_DIRECTORIES false ${folder}/*_fuzz)
foreach(link IN LISTS links)
  get_filename_component(name ${link} NAME)
  if(NOT name IN_LIST names)
    file(REMOVE ${link})
  endif()
endforeach()
foreach(name IN LISTS names)
  file(CREATE_LINK velto_fuzzing ${folder}/${name} SYMBOLIC)
endforeach()
