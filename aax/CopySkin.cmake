# Copies the folder FROM to TO when FROM exists; a build without a skin has nothing to copy.
if(IS_DIRECTORY "${FROM}")
    file(REMOVE_RECURSE "${TO}")
    file(COPY "${FROM}/" DESTINATION "${TO}")
endif()
