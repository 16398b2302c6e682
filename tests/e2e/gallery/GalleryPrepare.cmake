# Empties the gallery folder before its tests run, so that it holds exactly this run's pictures.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${GALLERY}")
file(MAKE_DIRECTORY "${GALLERY}/entries")
