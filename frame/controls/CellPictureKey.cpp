// The key under which a grid cell's picture is kept: every input of what the style draws for the cell.
#include "frame/controls/CellPictureKey.h"

#include <QFont>
#include <QPalette>

#include <array>
#include <cmath>

namespace frame {

QString CellPictureKeys::keyFor(const QStyleOptionViewItem& opt, qreal pixelRatio)
{
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active)   ? QPalette::Active
                                                                              : QPalette::Inactive;
    // One type throughout: no padding bytes of unknown value in the key.
    const std::array<quint32, 14> look{
        quint32(opt.rect.width()),
        quint32(opt.rect.height()),
        quint32(std::lround(pixelRatio * 1000)),
        quint32(opt.state),
        quint32(opt.features),
        quint32(opt.displayAlignment),
        quint32(opt.textElideMode),
        quint32(opt.viewItemPosition),
        quint32(opt.palette.color(group, QPalette::Text).rgba()),
        quint32(opt.palette.color(group, QPalette::HighlightedText).rgba()),
        quint32(opt.palette.color(group, QPalette::Highlight).rgba()),
        quint32(opt.backgroundBrush.color().rgba()),
        quint32(opt.backgroundBrush.style()),
        quint32(opt.text.size()),
    };
    if (m_fontKey.isEmpty() || !(opt.font == m_font) || opt.font.resolveMask() != m_font.resolveMask()) {
        m_font = opt.font;
        m_fontKey = opt.font.key();
    }
    QString key;
    key.reserve(12 + int(sizeof look) + m_fontKey.size() + opt.text.size());
    key += QLatin1String("DbGridCell:");
    key += QLatin1String(reinterpret_cast<const char*>(look.data()), qsizetype(sizeof look));
    key += m_fontKey;
    key += u'\n';
    key += opt.text;
    return key;
}

} // namespace frame
