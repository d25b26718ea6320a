#include "ui/TfrmImage.h"

#include <string_view>

#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <QScreen>

#include "platform/WholeFile.h"
#include "ui/PictureBox.h"
#include "ui/UiText.h"
#include "ui_TfrmImage.h"

namespace zenkaru {
namespace {

// The decoder for a file, chosen by its extension alone; empty for a kind the viewer does not show.
QByteArray pictureFormat(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string extension(name.substr(dot));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (extension == ".bmp") {
        return "bmp";
    }
    if (extension == ".jpg" || extension == ".jpeg") {
        return "jpeg";
    }
    if (extension == ".gif") {
        return "gif";
    }
    if (extension == ".ico") {
        return "ico";
    }
    return {};
}

// A null image when the file cannot be opened, is not of its extension's kind, is damaged, or
// would need more memory than Qt's allocation limit allows.
QImage loadPicture(const std::string& path, const QByteArray& format, QSize bound)
{
    int fd = -1;
    if (OpenRegularFileForReading(path, fd)) {
        return {};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > bound.width() || full.height() > bound.height())) {
        // JPEG decodes straight at the smaller size; the other kinds are made smaller after decoding.
        reader.setScaledSize(full.scaled(bound, Qt::KeepAspectRatio));
    }
    return reader.read();
}

} // namespace

TfrmImage::TfrmImage(QWidget* parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TfrmImage>())
{
    ui->setupUi(this);
    ui->imgBox->setAccessibleName(QStringLiteral("画像"));
}

TfrmImage::~TfrmImage() = default;

QSize TfrmImage::decodeBound() const
{
    const QScreen* shownOn = screen();
    const QSize available = shownOn != nullptr ? shownOn->availableSize() : QSize(1920, 1080);
    return available.expandedTo(ui->imgBox->size());
}

void TfrmImage::showFile(const std::string& path, const QString& name)
{
    const QByteArray format = pictureFormat(path);
    QImage picture;
    if (!format.isEmpty()) {
        picture = loadPicture(path, format, decodeBound());
    }
    const bool shown = !picture.isNull();
    ui->imgBox->setPicture(std::move(picture));
    setWindowTitle(kApplicationTitle + QStringLiteral(" - ") + name +
                   (shown ? QString() : QStringLiteral(" 表示不可")));
}

} // namespace zenkaru
