#pragma once
#include <QMainWindow>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/window/binding.h"
#include "app/window/qt_controls.h"

class QPushButton;

namespace torumek {

class InstallRecorder;

// The program's one window. It builds its controls as designed, hands
// every event to the binding table, and gives handlers its controls.
class Form1 final : public QMainWindow {
    Q_OBJECT
public:
    Form1(Platform& platform, BindingTable bindings, QWidget* parent = nullptr);
    ~Form1() override;

    Controls& controls() { return *controls_; }
    QtControls& qtControls() { return *controls_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls(QWidget* client, FormWidgets& widgets);
    void buildMenus(FormWidgets& widgets);
    void raise(FormEvent event);
    // A button's click action; the forwarding menu items call it too.
    void clickButton(const std::string& name);
    // On a Wine prefix: the changes of the check or trace file chosen in
    // List1, in a window of their own.
    void openChangesView();
    void openChangesView(const Bytes& storeName);

    Platform& platform_;
    BindingTable bindings_;
    std::unique_ptr<QtControls> controls_;
    std::map<std::string, QPushButton*> buttons_;
    bool loaded_ = false;
    bool activated_ = false;
    std::vector<FormEvent> deferred_;
    InstallRecorder* recorder_ = nullptr;  // on a Wine prefix only
};

}  // namespace torumek
