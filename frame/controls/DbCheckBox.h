// A bound check box storing one text for checked and another for unchecked.
#pragma once

#include <QCheckBox>

namespace data {
class DataSource;
}

namespace frame {

class FieldLink;

class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(const QString& objectName = {}, const QString& text = {}, QWidget* parent = nullptr);
    void bind(data::DataSource* source, const QString& fieldName);
    FieldLink* link() const { return m_link; }
    void setValues(const QString& checked, const QString& unchecked);

public slots:
    void refreshDisplay();

private:
    FieldLink* m_link;
    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
    bool m_showing = false;
};

} // namespace frame
