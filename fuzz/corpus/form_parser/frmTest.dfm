object frmTest: TfrmTest
  Left = 200
  Top = 120
  BorderStyle = bsDialog
  Caption = 'Test Dialog'
  ClientHeight = 200
  ClientWidth = 320
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnCreate = FormCreate
  OnMouseMove = FormMouseMove
  PixelsPerInch = 96
  TextHeight = 13
  object lblChoice: TLabel
    Left = 8
    Top = 12
    Width = 40
    Height = 13
    Caption = '&Choice'
  end
  object cbxChoice: TComboBox
    Left = 56
    Top = 8
    Width = 100
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    TabOrder = 0
    OnChange = cbxChoiceChange
    Items.Strings = (
      'One'
      'Two'
      'Three')
  end
  object edtInput: TEdit
    Left = 8
    Top = 40
    Width = 150
    Height = 21
    TabOrder = 1
    OnChange = edtInputChange
  end
  object edtResult: TEdit
    Left = 8
    Top = 70
    Width = 300
    Height = 21
    ParentColor = True
    ReadOnly = True
    TabOrder = 2
  end
  object lblCount: TLabel
    Left = 168
    Top = 44
    Width = 60
    Height = 13
    Caption = 'no changes'
  end
  object btnRaise: TButton
    Left = 8
    Top = 100
    Width = 60
    Height = 25
    Caption = 'Raise'
    TabOrder = 3
    OnClick = btnRaiseClick
  end
  object btnMessage: TButton
    Left = 72
    Top = 100
    Width = 60
    Height = 25
    Caption = 'Message'
    TabOrder = 4
    OnClick = btnMessageClick
  end
  object btnShell: TButton
    Left = 136
    Top = 100
    Width = 60
    Height = 25
    Caption = 'Shell'
    TabOrder = 5
    OnClick = btnShellClick
  end
  object btnNested: TButton
    Left = 200
    Top = 100
    Width = 60
    Height = 25
    Caption = 'Nested'
    TabOrder = 6
    OnClick = btnNestedClick
  end
  object btnBusy: TButton
    Left = 8
    Top = 132
    Width = 60
    Height = 25
    Caption = 'Busy'
    TabOrder = 7
    OnClick = btnBusyClick
  end
  object btnDisabled: TButton
    Left = 72
    Top = 132
    Width = 60
    Height = 25
    Caption = 'Disabled'
    Enabled = False
    TabOrder = 8
  end
  object lblLink: TLabel
    Left = 140
    Top = 138
    Width = 80
    Height = 13
    Cursor = crHandPoint
    Caption = 'a link'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsUnderline]
    ParentFont = False
    OnMouseMove = lblLinkMouseMove
  end
  object btnClose: TButton
    Left = 236
    Top = 168
    Width = 75
    Height = 25
    Caption = 'Close'
    Default = True
    ModalResult = 1
    TabOrder = 9
  end
end
