#pragma once

namespace framework {

// On Linux the toolkit names a combo box after the text in its field ("demo" rather than "Username"), and
// ignores the accessible name it was given. Once this is called (again does nothing), every combo box is
// named as any other control, after its label, and keeps its text as its value. A password field's
// interface goes in with it (accessible_password.h).
void InstallAccessibleComboNames();

}  // namespace framework
