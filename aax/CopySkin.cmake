# Makes TO a copy of the folder FROM, or removes it when FROM does not exist, so that the AAX
# bundle never keeps a file the VST3 bundle no longer has. Only what differs is written: a build
# that changed nothing leaves every file in TO as it was.
cmake_minimum_required(VERSION 3.22)

if(NOT IS_DIRECTORY "${FROM}")
    file(REMOVE_RECURSE "${TO}")
    return()
endif()

file(MAKE_DIRECTORY "${TO}")
file(GLOB_RECURSE wanted LIST_DIRECTORIES true RELATIVE "${FROM}" "${FROM}/*")
file(GLOB_RECURSE present LIST_DIRECTORIES true RELATIVE "${TO}" "${TO}/*")

# What FROM lacks goes, and so does a file where FROM has a folder or the other way round.
foreach(name IN LISTS present)
    if(EXISTS "${TO}/${name}")
        if(NOT name IN_LIST wanted)
            file(REMOVE_RECURSE "${TO}/${name}")
        elseif(IS_DIRECTORY "${FROM}/${name}" AND NOT IS_DIRECTORY "${TO}/${name}")
            file(REMOVE "${TO}/${name}")
        elseif(IS_DIRECTORY "${TO}/${name}" AND NOT IS_DIRECTORY "${FROM}/${name}")
            file(REMOVE_RECURSE "${TO}/${name}")
        endif()
    endif()
endforeach()

# The listing is sorted, so each folder comes before what it holds.
foreach(name IN LISTS wanted)
    if(IS_DIRECTORY "${FROM}/${name}")
        file(MAKE_DIRECTORY "${TO}/${name}")
    else()
        file(COPY_FILE "${FROM}/${name}" "${TO}/${name}" ONLY_IF_DIFFERENT)
    endif()
endforeach()
