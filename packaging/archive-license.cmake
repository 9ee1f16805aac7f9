# Run by cpack before it packs the archive: puts the licence at the top of
# the staged tree, beside bin/ and share/, as LICENSE.txt.
file(COPY_FILE "${CPACK_QUILMAR_LICENSE_FILE}" "${CPACK_TEMPORARY_DIRECTORY}/LICENSE.txt")
