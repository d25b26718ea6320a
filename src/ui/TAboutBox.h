/*
 * Holds the generated form behind a forward declaration, so the destructor must be defined in the
 * source, where that type is complete.
 */
#pragma once

#include <memory>

#include <QDialog>

namespace Ui {
class TAboutBox;
}

namespace zenkaru {

// The version box.
class TAboutBox final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAboutBox)

public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    Ui::TAboutBox* form() const { return ui.get(); }

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};

} // namespace zenkaru
