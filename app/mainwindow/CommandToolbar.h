#pragma once
// A toolbar of command buttons known by their keys, as the main window uses it: each click reports
// the button's key; its appearance (three-dimensional or flat), border (single or none) and button
// style (standard raised buttons or flat ones) can be changed while it runs.

#include <QStringList>
#include <QToolBar>

class CommandToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit CommandToolbar(QWidget* parent = nullptr);

    QAction* AddButton(const QString& key, const QPixmap& image, const QString& toolTip);
    void AddSeparator();
    QAction* Button(const QString& key) const;  // nullptr for an unknown key
    QStringList Keys() const;                   // in button order

    int Appearance() const { return m_appearance; }  // 1 three-dimensional, 0 flat
    void SetAppearance(int value);
    int BorderStyle() const { return m_border; }  // 1 single line, 0 none
    void SetBorderStyle(int value);
    int ButtonStyle() const { return m_buttonStyle; }  // 0 standard buttons, 1 flat buttons
    void SetButtonStyle(int value);

signals:
    void ButtonClick(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateMargins();

    int m_appearance = 1;
    int m_border = 1;
    int m_buttonStyle = 0;
};
