// Every pixel of an icon as a button shows it: normal and disabled, at scales 1 and 2.
#pragma once

#include "support/TestFiles.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <string>

namespace mwtest {

// FNV-1a over the ARGB pixels of the four drawings of a side x side icon, in a fixed order.
inline uint64_t IconPixelsHash(const QIcon& icon, int side)
{
    std::string bytes;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
        for (qreal scale : {1.0, 2.0}) {
            const QImage image = icon.pixmap(QSize(side, side), scale, mode).toImage().convertToFormat(QImage::Format_ARGB32);
            bytes += std::to_string(image.width()) + "x" + std::to_string(image.height()) + ";";
            for (int y = 0; y < image.height(); ++y)
                bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), static_cast<std::size_t>(image.width()) * 4);
        }
    return Fnv1a(bytes);
}

}  // namespace mwtest
