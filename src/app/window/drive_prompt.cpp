/*
 * Settles which drive the window works on and whether its store exists, asking the user where
 * needed. chooseWindowDrive() lends chooseDrive() two callbacks, one for the root kept in the
 * settings and one for the folder chooser, and both put the path through driveRootOfChoice()
 * before returning it. Saving a root is a separate step, rememberDriveRoot(), and
 * offerToCreateStore() expects the drives to be chosen already.
 */
#include "app/window/drive_prompt.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>

#include "app/shell/control_escapes.h"
#include "app/shell/store_setup.h"

namespace torumek {

namespace {

QString driveKey() { return QStringLiteral("drive/root"); }

QString whatToPick() {
    return QStringLiteral(
        "WINDOWS フォルダを含むフォルダ（ドライブのルート）、Wine のプレフィックス、またはその drive_c "
        "を選んでください。");
}

QString hostText(const std::string& path) {
    return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size()));
}

// The reverse of hostText(): paths cross between Qt and the host in the local 8-bit encoding, with
// their length given explicitly.
std::string hostPath(const QString& path) {
    const QByteArray bytes = path.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

// The saved root is tested again at each reading, since the folder may have changed meanwhile; a
// failed test looks to the caller like nothing saved.
std::optional<std::string> rememberedDriveRoot(QSettings& settings) {
    const QString saved = settings.value(driveKey()).toString();
    if (saved.isEmpty()) return std::nullopt;
    return driveRootOfChoice(hostPath(saved));
}

void rememberDriveRoot(QSettings& settings, const std::string& root) {
    settings.setValue(driveKey(), hostText(root));
    // Writes the setting out now instead of leaving it to a later event loop pass or the
    // destructor.
    settings.sync();
}

std::optional<std::string> askForDriveRoot(QWidget* parent) {
    QString start = QDir::homePath();
    while (true) {
        // Qt's own dialog, so its title and question are ours on every desktop.
        QFileDialog dialog(parent, QStringLiteral("Torumek: WINDOWS のあるフォルダを選んでください"), start);
        dialog.setObjectName(QStringLiteral("DriveChooser"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("選択"));
        // The hint takes a new last row across all columns. Should the dialog's layout not be a
        // grid, the cast gives null and the dialog appears without the hint.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* hint = new QLabel(whatToPick(), &dialog);
            hint->setObjectName(QStringLiteral("DriveChooserHint"));
            hint->setWordWrap(true);
            grid->addWidget(hint, grid->rowCount(), 0, 1, grid->columnCount());
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        const QString chosen = dialog.selectedFiles().constFirst();
        // What is returned is the root that driveRootOfChoice() derives, which need not be the
        // chosen folder itself.
        if (std::optional<std::string> root = driveRootOfChoice(hostPath(chosen))) return root;
        // The two-argument arg() fills both places in one pass, so a "%2" inside the chosen path
        // is left as it is.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Torumek"),
                        QStringLiteral("%1 はドライブではありません。\n"
                                       "%2")
                            .arg(QDir::toNativeSeparators(chosen), whatToPick()),
                        QMessageBox::Ok, parent);
        box.setObjectName(QStringLiteral("NotADrive"));
        box.exec();
        // The next round opens at the refused folder, so the user can go on from there.
        start = chosen;
    }
}

// `where` is this function's own copy: setting the two callbacks replaces any the caller had put
// there without changing the caller's object.
DriveChoice chooseWindowDrive(DriveChoiceInputs where, QSettings& settings, QWidget* parent) {
    where.remembered = [&settings] { return rememberedDriveRoot(settings); };
    where.choose = [parent] { return askForDriveRoot(parent); };
    DriveChoice choice = chooseDrive(where);
    // Only a refused Wine prefix with an error text gets a box here; any other outcome without a
    // drive is left to the caller to read from the returned choice.
    if (!choice.drives && choice.source == DriveSource::WinePrefix && !choice.error.empty()) {
        QMessageBox refused(QMessageBox::Critical, QStringLiteral("Torumek"),
                            QStringLiteral("環境変数 WINEPREFIX が Wine のプレフィックスを指していません。\n%1")
                                .arg(hostText(escapeControlCharacters(choice.error))),
                            QMessageBox::Ok, parent);
        refused.setObjectName(QStringLiteral("WinePrefixRefused"));
        refused.exec();
    }
    return choice;
}

bool offerToCreateStore(const DriveTable& drives, QWidget* parent) {
    const std::optional<HostPath> storeDir = storeHostPath(drives);
    if (!storeDir) {
        QMessageBox failed(QMessageBox::Critical, QStringLiteral("Torumek"), hostText(storeWithoutFolderText(drives)),
                           QMessageBox::Ok, parent);
        failed.setObjectName(QStringLiteral("CreateStoreFailed"));
        failed.exec();
        return false;
    }
    const QString store = hostText(storeDir->str());
    QMessageBox ask(QMessageBox::Question, QStringLiteral("Torumek"),
                    QStringLiteral("このドライブには控えを置くフォルダ WINDOWS\\TORUMEK がありません。\n"
                                   "%1\nを作りますか？")
                        .arg(store),
                    QMessageBox::Yes | QMessageBox::No, parent);
    ask.setObjectName(QStringLiteral("CreateStore"));
    ask.setDefaultButton(QMessageBox::Yes);
    // Any answer but Yes counts as declining and ends without a further message.
    if (ask.exec() != QMessageBox::Yes) return false;
    const Result<HostPath, ErrorLine> created = createStore(drives);
    if (created) return true;
    QMessageBox failed(QMessageBox::Critical, QStringLiteral("Torumek"), hostText(created.error().line),
                       QMessageBox::Ok, parent);
    failed.setObjectName(QStringLiteral("CreateStoreFailed"));
    failed.exec();
    return false;
}

}  // namespace torumek
