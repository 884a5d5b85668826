#pragma once

namespace framework {

// The toolkit tells assistive technology each character typed into a password field, in the events
// that say its text changed, and reads out a mask of its length. Once this is called (again does
// nothing), a password field has no text to assistive technology and no event of its text's changes
// goes out; its caret and selection moves still do, which carry offsets only.
void InstallAccessiblePasswords();

}  // namespace framework
