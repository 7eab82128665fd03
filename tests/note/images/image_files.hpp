#pragma once

#include <QImage>
#include <QImageWriter>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

// Small image files written by the GUI library, for the reader and the cache.
namespace test {

inline void write_image(std::filesystem::path const& path, int width, int height, char const* format,
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(QColor(200, 40, 40, 255));
    QImageWriter writer(QString::fromStdString(path.string()), format);
    writer.setTransformation(transformation);
    ASSERT_TRUE(writer.write(image)) << path << ": " << writer.errorString().toStdString();
}

}
