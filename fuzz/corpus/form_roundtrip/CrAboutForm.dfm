object Form1: TForm1
  Left = 260
  Top = 170
  BorderStyle = bsDialog
  Caption = 'About Halvenor Cryvane'
  ClientHeight = 312
  ClientWidth = 455
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 6
    Top = 6
    Width = 139
    Height = 251
    BevelOuter = bvLowered
    TabOrder = 0
    object Image1: TImage
      Left = 1
      Top = 1
      Width = 137
      Height = 249
      Align = alClient
      Picture.Data = {
        07544269746D617042000000424D42000000000000003E000000280000000200
        0000010000000100080000000000040000000000000000000000020000000000
        0000FF00000000FFFF0001000000}
    end
  end
  object Bevel2: TBevel
    Left = 6
    Top = 265
    Width = 443
    Height = 17
    Shape = bsTopLine
  end
  object Label1: TLabel
    Left = 152
    Top = 8
    Width = 60
    Height = 16
    Caption = 'Cryvane'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object lblVersion: TLabel
    Left = 152
    Top = 25
    Width = 21
    Height = 13
  end
  object Label3: TLabel
    Left = 153
    Top = 53
    Width = 101
    Height = 13
    Caption = 'Cryvane home page:'
  end
  object lblWeb: TLabel
    Left = 161
    Top = 69
    Width = 198
    Height = 13
    Caption = 'https://dev.example.org/projects\hvcryvane'
    Color = clBtnFace
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsUnderline]
    ParentColor = False
    ParentFont = False
  end
  object Label9: TLabel
    Left = 153
    Top = 93
    Width = 262
    Height = 13
    Caption = 'Cryvane is free software: you may use, copy, change'
  end
  object Label10: TLabel
    Left = 161
    Top = 106
    Width = 262
    Height = 13
    Caption = 'and pass it on under the terms of the licence that'
  end
  object Label11: TLabel
    Left = 7
    Top = 273
    Width = 300
    Height = 13
    Caption = 'Copyright '#169' 2003-2008 Halvenor. All rights reserved.'
  end
  object Label12: TLabel
    Left = 7
    Top = 289
    Width = 300
    Height = 13
    Caption = 'Parts copyright '#169' their respective authors.'
  end
  object Button1: TButton
    Left = 362
    Top = 277
    Width = 88
    Height = 25
    Caption = 'OK'
    TabOrder = 1
  end
  object Panel2: TPanel
    Left = 150
    Top = 171
    Width = 299
    Height = 86
    BevelInner = bvRaised
    BevelOuter = bvLowered
    TabOrder = 2
    object TLabel
      Left = 10
      Top = 9
      Width = 111
      Height = 13
      Caption = 'Online help newsgroup:'
    end
    object lblNews: TLabel
      Left = 11
      Top = 25
      Width = 276
      Height = 13
      Caption = 'https://dev.example.org/forum/forum.php?forum_id=2208'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlue
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsUnderline]
      ParentFont = False
    end
  end
  object Label2: TLabel
    Left = 161
    Top = 118
    Width = 262
    Height = 13
    Caption = 'comes with it. It comes with no warranty of any kind.'
  end
end
