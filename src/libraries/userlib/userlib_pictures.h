#pragma once

namespace tavlo {

// Keeps the library pictures (the default library thumbnail) in the program.
void InitUserLibPictures();

}  // namespace tavlo
