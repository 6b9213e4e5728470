object frmResource: TfrmResource
  Left = 240
  Top = 160
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'Generate Symmetric Encryption Key'
  ClientHeight = 258
  ClientWidth = 514
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnCreate = FormCreate
  OnMouseMove = FormMouseMove
  PixelsPerInch = 96
  TextHeight = 13
  object btnClose: TButton
    Left = 430
    Top = 208
    Width = 75
    Height = 25
    Caption = 'Close'
    Default = True
    ModalResult = 1
    TabOrder = 0
    OnClick = btnCloseClick
  end
  object Label2: TLabel
    Left = 8
    Top = 56
    Width = 62
    Height = 13
    Caption = '&Pass Phrase:'
    FocusControl = edtPassphrase
  end
  object edtKey: TEdit
    Left = 8
    Top = 144
    Width = 401
    Height = 21
    Ctl3D = True
    ParentColor = True
    ReadOnly = True
    TabOrder = 1
  end
  object Bevel1: TBevel
    Left = 8
    Top = 193
    Width = 497
    Height = 9
    Shape = bsBottomLine
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 239
    Width = 514
    Height = 19
    SimplePanel = True
  end
  object cbxKeySize: TComboBox
    Left = 56
    Top = 18
    Width = 81
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    ItemIndex = 1
    TabOrder = 5
    OnChange = rgKeySizeChange
    Items.Strings = (
      '64'
      '128'
      '192'
      '256')
  end
  object edtPassphrase: TEdit
    Left = 8
    Top = 72
    Width = 401
    Height = 21
    TabOrder = 4
    OnChange = edtPassphraseChange
    Text = '20'
  end
  object btnGenerate: TButton
    Left = 336
    Top = 16
    Width = 75
    Height = 25
    Caption = 'Generate'
    TabOrder = 3
    OnClick = btnGenerateClick
  end
  object Panel1: TPanel
    Left = 6
    Top = 6
    Width = 139
    Height = 251
    BevelOuter = bvLowered
    TabOrder = 7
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
  object Panel2: TPanel
    Left = 150
    Top = 171
    Width = 299
    Height = 86
    BevelInner = bvRaised
    BevelOuter = bvLowered
    TabOrder = 6
    OnMouseMove = Panel2MouseMove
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
      Cursor = crHandPoint
      Caption = 'http://example.org/forum/forum.php?forum_id=1'
      Color = clBtnFace
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlue
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsUnderline]
      ParentColor = False
      ParentFont = False
      Transparent = True
      OnClick = lblNewsClick
      OnMouseMove = lblNewsMouseMove
    end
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
end
