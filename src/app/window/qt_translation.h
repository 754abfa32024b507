#pragma once

class QCoreApplication;

namespace torumek {

// Qt's own texts (the buttons of a message box, the folder chooser's labels)
// in Japanese, like everything else in the window, whatever the locale.
// False when the translation is not installed: Qt then speaks English.
bool installJapaneseQtTranslation(QCoreApplication& app);

}  // namespace torumek
