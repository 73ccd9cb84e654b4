# Makes TO a copy of the folder FROM, or removes it when FROM does not exist, so that the AAX
# bundle never keeps a skin the VST3 bundle no longer has.
file(REMOVE_RECURSE "${TO}")
if(IS_DIRECTORY "${FROM}")
    file(COPY "${FROM}/" DESTINATION "${TO}")
endif()
