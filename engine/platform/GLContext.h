// Which GL context is current, for the engine's GL objects: each remembers the context it was made in and deletes
// its GL name only while that context is current (a name of another context, or of one already destroyed, is
// not its own to delete). Engine-internal.
#pragma once

namespace kyr::glcontext {

// The id of the context current on the main thread; 0 when there is none. Ids are never reused.
[[nodiscard]] unsigned int currentId();

// Empties every cache that holds GL objects (programs, textures, sprite frames) or what was drawn for them
// (glyphs, fonts), while their context is still current, so that the next context starts from nothing.
void releaseCachedObjects();

} // namespace kyr::glcontext
