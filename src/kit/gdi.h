// The kit's fonts and images, loaded by resource name.
#pragma once
#include <windows.h>

#include <string>

#include "owned.h"
#include "window.h"

namespace kit {

// Resources of the running program by name; a missing one gives an empty object.
Bitmap LoadBitmapNamed(const std::string& name);
Icon LoadIconNamed(const std::string& name, int size);  // size 0 = the icon's own size

// Fonts live in a cache for the life of the program: the system UI font at no less than
// 9 points unless the definition names a face or a size.
HFONT FontFor(const FontDef& def);
HFONT DefaultFont();

// Text extent of a caption in a font, for the default widths of labels and check boxes.
SIZE TextSize(HFONT font, const std::wstring& text);

}  // namespace kit
