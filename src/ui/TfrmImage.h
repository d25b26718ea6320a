#pragma once

#include <memory>
#include <string>

#include <QWidget>

namespace Ui {
class TfrmImage;
}

namespace zenkaru {

// The picture viewer: a window of its own beside the main window, showing one file at a time.
class TfrmImage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmImage)

public:
    explicit TfrmImage(QWidget* parent = nullptr);
    ~TfrmImage() override;

    Ui::TfrmImage* form() const { return ui.get(); }

    // Shows the file at `path`, called `name`: its picture when its extension names a kind the
    // viewer knows and it decodes, else an empty window whose caption ends in " 表示不可".
    void showFile(const std::string& path, const QString& name);

private:
    // The size a picture is decoded at is bounded by the screen, so that a huge one never takes
    // more memory than a screenful.
    QSize decodeBound() const;

    std::unique_ptr<Ui::TfrmImage> ui;
};

} // namespace zenkaru
