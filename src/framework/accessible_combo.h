#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace framework {

// On Linux the toolkit names a combo box after the text in its field ("demo" rather than "Username"), and
// ignores the accessible name it was given. Combo boxes made by this factory are named as any other
// control, after their label, and keep their text as their value. Install it once an application exists.
QAccessibleInterface* AccessibleComboFactory(const QString& className, QObject* object);

}  // namespace framework
