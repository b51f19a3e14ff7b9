<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>AboutPanel</name>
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
    <name>MainWindow</name>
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
    <name>SettingsPanel</name>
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
