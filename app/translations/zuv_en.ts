<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>zuv::AboutPanel</name>
    <message>
        <source>Кликните чтобы перейти</source>
        <translation>Click here to go</translation>
    </message>
    <message>
        <source> на домашнею страничку</source>
        <translation> to the home page</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>zuv::ColourHints</name>
    <message>
        <source>«%1» задаёт синий байт пикселя.</source>
        <translation>“%1” drives the blue byte of each pixel.</translation>
    </message>
    <message>
        <source>«%1» задаёт красный байт пикселя.</source>
        <translation>“%1” drives the red byte of each pixel.</translation>
    </message>
    <message>
        <source>«%1» задаёт зелёный байт пикселя.</source>
        <translation>“%1” drives the green byte of each pixel.</translation>
    </message>
    <message>
        <source>Это значение слишком велико для множителя.</source>
        <translation>This value is too large for a multiplier.</translation>
    </message>
    <message>
        <source>Байт равен %1 в одном цвете спирали и %2 в другом.</source>
        <translation>The byte is %1 in one of the spiral&apos;s colours and %2 in the other.</translation>
    </message>
</context>
<context>
    <name>zuv::MainWindow</name>
    <message>
        <source>Зув</source>
        <translation>Zuv</translation>
    </message>
    <message>
        <source>Сохранение цветовой гаммы</source>
        <translation>Saving the colour scheme</translation>
    </message>
    <message>
        <source>Сохранить палитру ?</source>
        <translation>Save the palette ?</translation>
    </message>
</context>
<context>
    <name>zuv::PanelAccessibility</name>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Вариант анимации</source>
        <translation>Animation variant</translation>
    </message>
    <message>
        <source>Размер окна в пикселях</source>
        <translation>Window size in pixels</translation>
    </message>
    <message>
        <source>Окно больше на 50 пикселей</source>
        <translation>Window 50 pixels larger</translation>
    </message>
    <message>
        <source>Окно меньше на 50 пикселей</source>
        <translation>Window 50 pixels smaller</translation>
    </message>
    <message>
        <source>Об авторе</source>
        <translation>About the author</translation>
    </message>
    <message>
        <source>Щелчок открывает домашнюю страницу</source>
        <translation>A click opens the home page</translation>
    </message>
    <message>
        <source>Спираль Зув: щелчок или Escape останавливает анимацию</source>
        <translation>Zuv&apos;s spiral: a click or Escape stops the animation</translation>
    </message>
    <message>
        <source>Щелчок показывает настройки, двойной щелчок закрывает программу</source>
        <translation>A click shows the settings, a double click closes the program</translation>
    </message>
    <message>
        <source>Множитель «%1»</source>
        <translation>Multiplier “%1”</translation>
    </message>
    <message>
        <source>Калькулятор для множителя «%1»</source>
        <translation>Calculator for multiplier “%1”</translation>
    </message>
    <message>
        <source>Изменять «%1» в процессе</source>
        <translation>Change “%1” while running</translation>
    </message>
</context>
<context>
    <name>zuv::SettingsPanel</name>
    <message>
        <source>Вариант</source>
        <translation>Variant</translation>
    </message>
    <message>
        <source>О авторе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Уменьшение доли цвета </source>
        <translation>Colour shares </translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Красный-</source>
        <translation>Red-</translation>
    </message>
    <message>
        <source>Зеленый-</source>
        <translation>Green-</translation>
    </message>
    <message>
        <source>Голубой-</source>
        <translation>Blue-</translation>
    </message>
    <message>
        <source>Изменять цвет в процессе </source>
        <translation>Change colour while running </translation>
    </message>
    <message>
        <source>Изменять</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Не изменять цвета</source>
        <translation>Keep the colours</translation>
    </message>
    <message>
        <source>Во весь экран</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Старт !</source>
        <translation>Start !</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
</context>
</TS>
