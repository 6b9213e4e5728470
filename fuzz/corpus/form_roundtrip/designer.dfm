object Form1: TForm1
  BorderStyle = bsDialog
  Caption = 'Form1'
  ClientHeight = 0
  ClientWidth = 312
  Font.Height = -22
  object CrBlowfish1: TCrBlowfish
    Left = 40
    Top = 24
  end
  object Panel1: TPanel
    Width = 200
    Align = alTop
    Font.Name = 'Arial'
    object Button2: TButton
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
    end
    object Button1: TButton
      TabOrder = 0
      ParentFont = False
    end
  end
  object StatusBar1: TStatusBar
    Width = 500
    Visible = False
  end
  object ComboBox1: TComboBox
    Style = csDropDownList
    ItemIndex = 1
    Items.Strings = (
      'one'
      'two')
  end
  object CrRSA1: TCrRSA
    Left = 96
    Top = 24
  end
end
