[TBSplineSurface]
OrderU=3
OrderV=3
NumU=3
NumV=3
     0.000000      0.000000      0.500000      1.000
     0.000000      0.100000      1.000000      1.000
     0.000000      0.200000      1.500000      1.000
     5.000000      0.000000      0.000000      1.000
     5.000000      1.500000      0.000000      1.000
     5.000000      1.500000      1.500000      1.000
    10.000000      0.000000      0.500000      1.000
    10.000000      0.100000      1.000000      1.000
    10.000000      0.200000      1.500000      1.000
Name=Hull
DrawContours=TRUE

[TMesh]
NumU=2
NumV=3
     0.000000      2.000000      0.000000      0.000
     0.000000      3.000000      0.500000      0.000
     0.000000      4.000000      1.000000      0.000
     8.000000      2.000000      0.000000      0.000
     8.000000      3.000000      0.500000      0.000
     8.000000      4.000000      1.000000      0.000
Name=Grid
DrawContours=TRUE

[TTableOfOffsets]
Geometry=Hull
ReverseButtockWaterlineRows=TRUE
X=(0.5, 9.5, 0.007), 5.0001
Y=(0.05, 0.8, 0.05)
Z=(0.4, 1.4, 0.2)
GridCount=3
Waterlines on Sections
Buttocks on Sections
Buttocks on Waterlines
FontStyle=Segoe UI;10;0;0
TableBorderColor=$00F8F8F8
TableHeaderColor=$00FFBFBF
TableCellColor=clWhite
TableCellAlternateColor=$00FFDFDF
TableApplyAlternateCellColor=TRUE
MaxColumnCount=16
SeparateStyleSheet=TRUE
TablesPerBreak=3
BreakAfterTable=TRUE
BreakAfterGroup=TRUE

$HULVANEVERSION 10.4.0.0
