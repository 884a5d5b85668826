#pragma once

namespace framework {

// On Linux the toolkit names a combo box after the text in its field ("demo" rather than "Username"), and
// ignores the accessible name it was given. Once this is called (again does nothing), every combo box is
// named as any other control, after its label, and keeps its text as its value.
void InstallAccessibleComboNames();

}  // namespace framework
